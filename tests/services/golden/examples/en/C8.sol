SOLUTION 1 # calcite_example_8
#name1	0	"example 8 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404-10 (2012)"
#Alk 	0.002	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	10
	pH   	7.47
#---------------------------------
Alkalinity	2	# in mmol/L
Ca     	1
Mg     	0.25
Na     	0.2
K      	0.06
Cl     	0.35
N(5)   	0.05
S(6)   	0.2
P      	0.03
#---------------------------------
END
