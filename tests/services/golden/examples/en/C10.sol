SOLUTION 1 # calcite_example_10
#name1	0	"example 10 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404-10 (2012)"
#Alk 	0.00198	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	61
	pH   	7.3
#---------------------------------
Alkalinity	1.98	# in mmol/L
Ca     	1
Mg     	0.18
Na     	0.2
K      	0.05
Cl     	0.1
N(5)   	0.05
S(6)   	0.25
P      	0.03
#---------------------------------
END
