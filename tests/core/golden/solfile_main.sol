SOLUTION	1	# Brunnen 3
	units	mol/kgw	mg/L
	temp	1.250000e+01	
	pH	7.250000e+00		charge
	pE	4.200000e+00	
	#name1	0.000000e+00	"Brunnen 3 Nord"
	#name2	0.000000e+00	""
	#name3	0.000000e+00	"Feldmessung"
	#head1	1.000000e+00	Labor
	#head2	0.000000e+00	
	#head3	0.000000e+00	
	#ion	0.000000e+00	
	#mass	1.000000e+00	
	#dens	1.000000e+00	
	#frac	0.000000e+00	
	#Vol	0.000000e+00	
	#Alk	2.500000e-03	eq/L
	#chrg	0.000000e+00	
	#perc	0.000000e+00	
	#reac_1	0.000000e+00	
	#reac_2	0.000000e+00	
	#reac_3	0.000000e+00	
	#reac_4	0.000000e+00	
	#time	0.000000e+00	
	#temp	0.000000e+00	
	#ec	0.000000e+00	
	#fixH	0.000000e+00	
	#fixE	0.000000e+00	
	#CO2	0.000000e+00	
	#CO3-2	0.000000e+00	
	#HCO3-	0.000000e+00	
	#pCO2	-3.500000e+00	
	#pO2	0.000000e+00	
	Alkalinity	2.500000e-03
	Ca	2.500000e-03	# 1.002000e+02 ppm
	Mg	1.200000e-03	# 2.917440e+01 ppm
	Na	8.000000e-04	# 1.839184e+01 ppm
	K	5.000000e-05	# 1.955100e+00 ppm
	Fe(2)	1.000000e-05	# 5.584700e-01 ppm
	Fe(3)	2.000000e-06	# 1.116940e-01 ppm
	Cl	1.500000e-03	# 5.317950e+01 ppm
	S(6)	1.100000e-03	# 1.056678e+02 ppm
	Nitrite	3.000000e-06	# 1.380165e-01 ppm
	Amm	2.000000e-05	# 3.607740e-01 ppm
	N(5)	3.000000e-04	# 1.860147e+01 ppm
EXCHANGE	1
	                 NaY	5.000000e-04
	                CaY2	2.500000e-04
END
